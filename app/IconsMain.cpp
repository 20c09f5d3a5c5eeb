#include "tools/IconMaker.h"

#include <cstdio>

// Makes the hicolor icons at build time: fragmora-icons LOGO.png OUT-DIR ICON-NAME
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fragmora-icons LOGO.png OUT-DIR ICON-NAME\n");
        return 2;
    }
    std::string error;
    if (!IconMaker::WriteAll(argv[1], argv[2], argv[3], error)) {
        std::fprintf(stderr, "fragmora-icons: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
