// padhost: loads a controller plugin as an emulator does and plays a scripted
// session on it, showing what the plugin reports through the host's calls, or
// presses the emulator's configure or about button.
#include "Padhost.h"

#include <iostream>

int main(int argc, char* argv[])
{
    std::cout << std::unitbuf;
    return padhost::runPadhost(argc, argv, std::cout, std::cerr);
}
