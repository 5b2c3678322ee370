#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <ostream>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/unset_storage.h"

namespace quarn {

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// A fresh folder for one test's files, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    QString write(const QString& name, const std::vector<std::uint8_t>& bytes) const {
        QString p = path(name);
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write fixture");
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return p;
    }

private:
    QTemporaryDir dir_;
};

inline std::vector<std::uint8_t> ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray all = f.readAll();
    return {all.begin(), all.end()};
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
