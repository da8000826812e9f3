// Program entry of tessik10_5.
#include "app/ProgramEntry.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
