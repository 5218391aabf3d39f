#include "common/runend.hpp"
#include "pelko.hpp"

// Starts like every program of the toolkit: a standard descriptor it was started without
// gets a placeholder, so that "logfile" cannot take its place.
int main() {
  rio::program([] {
    pelko();
    if (pelko_failed()) rio::error_stop();
  });
}
