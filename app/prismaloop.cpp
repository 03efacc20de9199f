// prismaloop: the game.
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--version")) {
            std::cout << "prismaloop " PRISMA_VERSION "\n";
            return 0;
        }
    std::cout << "Prisma Loop " PRISMA_VERSION ": the game window is not built yet; "
                 "the headless simulator build/bin/prismaloop-sim runs the engine.\n";
    return 0;
}
