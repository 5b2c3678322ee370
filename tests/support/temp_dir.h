#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/unset_storage.h"

namespace quarn {

// A fresh folder for one test's files, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarn-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder itself, without a separator at the end.
    const std::string& root() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + '/' + name; }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::string p = path(name);
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!f) throw std::runtime_error("cannot write fixture");
        return p;
    }

private:
    std::string dir_;
};

// The file's bytes; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {};
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Seeded random bytes: every index value appears in a picture of any stock size.
inline std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(gen() & 0xFF);
    return bytes;
}

// The same as a picture's indices, for a document to take in.
inline UnsetBytes RandomIndices(std::size_t count, unsigned seed) {
    const std::vector<std::uint8_t> bytes = RandomBytes(count, seed);
    return {bytes.begin(), bytes.end()};
}

}  // namespace quarn
