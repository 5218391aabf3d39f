#include "common/runend.hpp"
#include "driver/driver.hpp"

int main() { rio::program(driver::ewmatch_main); }
