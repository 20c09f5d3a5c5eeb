#pragma once

// A level file of four fragments on the 5 × 5 board, started in a row below it. A: the 2 × 2
// square at the lower left; B: the right column; C: the single cell (2, 0); D: the rest.
inline constexpr const char* kFourFragments = "4\n"
                                              "0|1|100|101\n"
                                              "400|401|402|403|404\n"
                                              "200\n"
                                              "2|3|4|102|103|104|201|202|203|204|300|301|302|303|304\n"
                                              "-3|-8\n-2|-8\n1|-8\n4|-8\n";
