#pragma once

// Files for window tests: descriptors and PAC archives on disk, and the File
// commands driven through their dialogs.

#include "ModelFixtures.h"
#include "UiTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

enum Filter { PRS, BIN, AllFiles };

inline QString descriptionBox(SampledexDialog &window)
{
    return child<QLineEdit>(&window, "toolStripTextBoxDescription")->text();
}

// A descriptor file written by the model itself.
inline QString descriptorFile(const QTemporaryDir &dir, const QString &name, int entries, bool compressed)
{
    sampledex model;
    model.setDescription("Cave and boss sounds");
    for (int i = 0; i < entries; ++i)
        model.addSampledex(
            entryNamed(qPrintable(QString("area%1.pac").arg(i)), {{uint32_t(i), 3, 1, 1, 0, 5, 9}}),
            uint32_t(i));
    const QString path = dir.filePath(name);
    model.saveSampledex(path.toUtf8().constData(), compressed); // the model's paths are UTF-8
    return path;
}

// Names and samples byte for byte, for comparing whole descriptors.
inline QByteArray entryBytes(const std::vector<sampleDescription> &entries)
{
    QByteArray bytes;
    for (const sampleDescription &e : entries) {
        bytes.append(e.fileName, sizeof e.fileName);
        bytes.append(reinterpret_cast<const char *>(e.details.data()),
                     qsizetype(e.details.size() * sizeof(sampleDetails)));
    }
    return bytes;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A PAC archive whose items carry these payload lengths.
inline QByteArray pacArchive(const std::vector<uint32_t> &lengths)
{
    QByteArray archive;
    for (uint32_t length : lengths) {
        QByteArray item(int((length + 32 + 31) / 32 * 32), '\x55');
        for (int i = 0; i < 4; ++i)
            item[28 + i] = char(length >> (8 * i));
        archive += item;
    }
    return archive;
}

inline void open(SampledexDialog &window, const QString &path, Filter filter)
{
    ModalAnswer answer(chooseFile(path, filter));
    action(&window, "openToolStripMenuItem")->trigger();
    QVERIFY(answer.answered());
}

inline void import(SampledexDialog &window, const QString &path)
{
    ModalAnswer answer(chooseFile(path));
    action(&window, "toolStripButtonCreateFromPac")->trigger();
    QVERIFY(answer.answered());
}
