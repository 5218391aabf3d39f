// In-process builder tests (see common/testing/routinetest.hpp) and the grid
// files they write.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/testing/routinetest.hpp"

class BuilderTest : public progtest::RoutineTest {};

// A grid file of the test grid directory, with a modification time of its
// own so that an index of an earlier content is never taken for it.
inline void write_test_grid(const char* code, const std::string& content) {
    static long stamp = 1000000;
    std::string path = std::string(CA_TEST_GRID_DIR) + code;
    std::filesystem::remove(path);
    {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    timespec times[2] = {{++stamp, 0}, {stamp, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

inline void remove_test_grid(const char* code) {
    std::filesystem::remove(std::string(CA_TEST_GRID_DIR) + code);
}
