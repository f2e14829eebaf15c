#pragma once
// Reads PDF bytes back with poppler-utils (pdftotext, pdfinfo, pdfimages, pdffonts).
#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace testing {

[[nodiscard]] inline bool hasPoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// The tool's standard output for the PDF given as its file argument, then `after` arguments.
inline QString poppler(const QString& tool, const QByteArray& pdf, QStringList before = {},
                       QStringList after = {}) {
    QTemporaryFile file;
    if (!file.open()) return {};
    file.write(pdf);
    file.flush();
    QProcess process;
    process.start(tool, before << file.fileName() << after);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text with its layout; one page (from 1) or all of them (0).
inline QString pdfText(const QByteArray& pdf, int page = 0) {
    QStringList options{QStringLiteral("-layout")};
    if (page > 0)
        options << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                << QString::number(page);
    return poppler(QStringLiteral("pdftotext"), pdf, options, {QStringLiteral("-")});
}

[[nodiscard]] inline int pdfPages(const QByteArray& pdf) {
    const auto match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(poppler(QStringLiteral("pdfinfo"), pdf));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The first page's size in points.
[[nodiscard]] inline QSizeF pdfPageSize(const QByteArray& pdf) {
    const auto match = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                           .match(poppler(QStringLiteral("pdfinfo"), pdf));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// "width x height" of each image, in the order pdfimages lists them.
[[nodiscard]] inline QStringList pdfImageSizes(const QByteArray& pdf) {
    QStringList sizes;
    const QStringList lines =
        poppler(QStringLiteral("pdfimages"), pdf, {QStringLiteral("-list")}).split(u'\n');
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() > 4 && fields[2] == QLatin1String("image")) sizes << fields[3] + u'x' + fields[4];
    }
    return sizes;
}

}  // namespace testing
