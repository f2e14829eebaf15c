#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

// Builds a ZIP archive in memory: each file deflated, or stored when deflating would not make it
// smaller. Enough for a few megabytes of text sent to support; no ZIP64, so under 4 GB in all.
class ZipWriter {
public:
    // `name` is the path inside the archive, '/'-separated; it is written as UTF-8.
    void add(const QString& name, const QByteArray& data, const QDateTime& modified);
    // The archive with every file added so far.
    [[nodiscard]] QByteArray finish() const;

    // CRC-32 as ZIP (and gzip, PNG) computes it.
    [[nodiscard]] static std::uint32_t crc32(const QByteArray& data);

private:
    QByteArray m_files;
    QByteArray m_directory;
    std::uint16_t m_count = 0;
};
