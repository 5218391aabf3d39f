/*
 * Starts the engine-linked abundance driver as a program through rio::program.
 */
#include "common/runend.hpp"
#include "enginelink/ewmatchlinked.hpp"

int main() { rio::program(enginelink::ewmatchlinked_main); }
