#include "engine/Log.h"
#include "tools/PZCTool.h"

#include <iostream>
#include <locale>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Entries are ordered by the user's collation; a broken locale setting falls back to byte order.
    try {
        std::locale::global(std::locale(std::locale::classic(), "", std::locale::collate));
    } catch (const std::runtime_error&) {
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << PZCTool::Usage() << "\n\nWrites and reads Fragmora's encrypted package containers.\n";
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "fragmora-pzc " << FRAGMORA_VERSION << "\n";
        return 0;
    }
    // The tool reports its own errors, one line each.
    engine::Log::SetConsoleEnabled(false);
    return PZCTool::Run(args, std::cout, std::cerr);
}
