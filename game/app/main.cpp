// The program: the one application object and the engine's entry.
#include "game/app/CDriftfallApp.h"
#include "app/frame/CxApp.h"

namespace {
CDriftfallApp g_App;
}

int main(int argc, char** argv) { return KivMain(argc, argv); }
