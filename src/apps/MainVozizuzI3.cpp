// The third-generation program.
#include "apps/AppView.h"

int main(int argc, char** argv) {
    return vx::RunProgram(vx::ThirdGenerationEdition(), argc, argv);
}
