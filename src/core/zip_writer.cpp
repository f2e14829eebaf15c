#include "core/zip_writer.h"

#include <QtEndian>

#include <array>

namespace {

constexpr std::uint16_t kVersion = 20;  // 2.0: deflate
// Made on Unix: readers then take the names as they are, where for MS-DOS they translate them from
// the old OEM code page whatever the UTF-8 flag says.
constexpr std::uint16_t kMadeBy = (3u << 8) | kVersion;
constexpr std::uint32_t kRegularFile = 0100644u << 16;
constexpr std::uint16_t kUtf8Names = 1u << 11;  // general purpose flag 11
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

void put16(QByteArray& out, std::uint16_t value) {
    std::array<char, 2> bytes{};
    qToLittleEndian(value, bytes.data());
    out.append(bytes.data(), bytes.size());
}

void put32(QByteArray& out, std::uint32_t value) {
    std::array<char, 4> bytes{};
    qToLittleEndian(value, bytes.data());
    out.append(bytes.data(), bytes.size());
}

// MS-DOS time and date, local time, two-second steps; 1980 is the earliest it can say.
std::pair<std::uint16_t, std::uint16_t> dosTimeDate(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    if (!local.isValid() || date.year() < 1980) return {0, (1u << 5) | 1u};
    const auto dosTime =
        static_cast<std::uint16_t>((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    const auto dosDate =
        static_cast<std::uint16_t>(((date.year() - 1980) << 9) | (date.month() << 5) | date.day());
    return {dosTime, dosDate};
}

// qCompress writes a 4-byte length, then a zlib stream: a 2-byte header, the raw deflate data ZIP
// wants, and a 4-byte checksum.
QByteArray rawDeflate(const QByteArray& data) {
    const QByteArray zlib = qCompress(data, 9);
    constexpr qsizetype kHead = 4 + 2;
    constexpr qsizetype kTail = 4;
    if (zlib.size() < kHead + kTail) return {};
    return zlib.mid(kHead, zlib.size() - kHead - kTail);
}

}  // namespace

std::uint32_t ZipWriter::crc32(const QByteArray& data) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : data) crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void ZipWriter::add(const QString& name, const QByteArray& data, const QDateTime& modified) {
    const QByteArray path = name.toUtf8();
    QByteArray body = rawDeflate(data);
    std::uint16_t method = kDeflated;
    if (body.isEmpty() || body.size() >= data.size()) {
        body = data;
        method = kStored;
    }
    const auto [time, date] = dosTimeDate(modified);
    const std::uint32_t crc = crc32(data);
    const auto offset = static_cast<std::uint32_t>(m_files.size());

    // The fields a local header and its central directory entry share, from "version needed" on.
    QByteArray common;
    put16(common, kVersion);
    put16(common, kUtf8Names);
    put16(common, method);
    put16(common, time);
    put16(common, date);
    put32(common, crc);
    put32(common, static_cast<std::uint32_t>(body.size()));
    put32(common, static_cast<std::uint32_t>(data.size()));
    put16(common, static_cast<std::uint16_t>(path.size()));
    put16(common, 0);  // extra field length

    put32(m_files, 0x04034b50u);
    m_files += common;
    m_files += path;
    m_files += body;

    put32(m_directory, 0x02014b50u);
    put16(m_directory, kMadeBy);
    m_directory += common;
    put16(m_directory, 0);  // comment length
    put16(m_directory, 0);  // disk number
    put16(m_directory, 0);  // internal attributes
    put32(m_directory, kRegularFile);
    put32(m_directory, offset);
    m_directory += path;
    ++m_count;
}

QByteArray ZipWriter::finish() const {
    QByteArray archive = m_files + m_directory;
    put32(archive, 0x06054b50u);
    put16(archive, 0);  // this disk
    put16(archive, 0);  // disk of the directory
    put16(archive, m_count);
    put16(archive, m_count);
    put32(archive, static_cast<std::uint32_t>(m_directory.size()));
    put32(archive, static_cast<std::uint32_t>(m_files.size()));
    put16(archive, 0);  // comment length
    return archive;
}
