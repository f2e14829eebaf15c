#pragma once

#include "platform/pdf_builder.h"
#include "platform/print_service.h"
#include "platform/share_service.h"
#include "platform/temp_directory.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>

// Records each document instead of showing a preview. Installs itself for its lifetime.
class FakePrintService final : public PrintService {
public:
    FakePrintService() { setCurrent(this); }
    ~FakePrintService() override { setCurrent(nullptr); }
    FakePrintService(const FakePrintService&) = delete;
    FakePrintService& operator=(const FakePrintService&) = delete;

    void print(QWidget*, PrintDocument document) override { documents.append(std::move(document)); }

    QList<PrintDocument> documents;
};

// Records each list of files, with the bytes each file held when it was handed over.
class FakeShareService final : public ShareService {
public:
    struct Shared {
        QStringList paths;
        QList<QByteArray> contents;
    };

    FakeShareService() { setCurrent(this); }
    ~FakeShareService() override { setCurrent(nullptr); }
    FakeShareService(const FakeShareService&) = delete;
    FakeShareService& operator=(const FakeShareService&) = delete;

    void shareFiles(QWidget*, const QStringList& paths) override;

    QList<Shared> shares;
};

// A fresh directory of its own, removed with it.
class FakeTempDirectory final : public TempDirectory {
public:
    FakeTempDirectory() { setCurrent(this); }
    ~FakeTempDirectory() override { setCurrent(nullptr); }
    FakeTempDirectory(const FakeTempDirectory&) = delete;
    FakeTempDirectory& operator=(const FakeTempDirectory&) = delete;

    [[nodiscard]] QString path() const override { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// A PDF builder that cannot make a document, and counts how often it was asked.
class FailingPdfBuilder final : public PdfBuilder {
public:
    FailingPdfBuilder() { setCurrent(this); }
    ~FailingPdfBuilder() override { setCurrent(nullptr); }
    FailingPdfBuilder(const FailingPdfBuilder&) = delete;
    FailingPdfBuilder& operator=(const FailingPdfBuilder&) = delete;

    [[nodiscard]] QByteArray build(const QList<QSizeF>&, const PagePainter&, const QString&) const override {
        ++calls;
        return {};
    }

    mutable std::atomic<int> calls{0};
};

inline void FakeShareService::shareFiles(QWidget*, const QStringList& paths) {
    Shared shared{paths, {}};
    for (const QString& path : paths) {
        QFile file(path);
        shared.contents.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    shares.append(std::move(shared));
}
