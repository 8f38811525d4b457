/*
 * Passes the arguments to runStudio() and returns its exit code.
 */
#include "studio.h"

int main(int argc, char** argv)
{
    return runStudio(argc, argv);
}
