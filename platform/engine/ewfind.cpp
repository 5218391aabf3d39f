#include "pelko.hpp"

int main() {
  pelko();
  return pelko_failed() ? 1 : 0;
}
