#include "gzip.h"

#include "core/zip_writer.h"

#include <QtEndian>

bool acceptsGzip(const QByteArray& acceptEncoding) {
    for (const QByteArray& item : acceptEncoding.split(',')) {
        const QList<QByteArray> parts = item.split(';');
        const QByteArray coding = parts.front().trimmed().toLower();
        if (coding != "gzip" && coding != "*") continue;
        bool refused = false;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QByteArray parameter = parts[i].trimmed().toLower();
            if (parameter.startsWith("q=")) refused = parameter.mid(2).toDouble() <= 0;
        }
        if (!refused) return true;
    }
    return false;
}

QByteArray gzip(const QByteArray& data) {
    // qCompress gives a 4-byte length, then a zlib stream: a 2-byte header, the deflate data and an
    // Adler-32. gzip wants the same deflate data between its own header and trailer.
    const QByteArray zlib = qCompress(data, 1);
    constexpr qsizetype kLengthAndHeader = 6;
    constexpr qsizetype kAdler = 4;
    const QByteArrayView deflated =
        QByteArrayView(zlib).sliced(kLengthAndHeader, zlib.size() - kLengthAndHeader - kAdler);
    // Magic, deflate, no flags, no time, fastest, Unix.
    static constexpr char kHeader[] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 4, 3};
    QByteArray member;
    member.reserve(sizeof kHeader + deflated.size() + 8);
    member.append(kHeader, sizeof kHeader);
    member.append(deflated);
    char trailer[8];
    qToLittleEndian<quint32>(ZipWriter::crc32(data), trailer);
    qToLittleEndian<quint32>(static_cast<quint32>(data.size()), trailer + 4);
    member.append(trailer, sizeof trailer);
    return member;
}
