#include "OpenFromOutside.h"

#include "FileWork.h"
#include "errorreport.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

const QString helpText = QStringLiteral("Usage: sampledex-manager [FILE]\n"
                                        "Edits sample descriptor files. FILE, a plain or PRS-compressed\n"
                                        "descriptor, is opened at start.\n"
                                        "\n"
                                        "  -h, --help     Show this help and exit.\n"
                                        "  -V, --version  Show the version and exit.\n");

// The text as a terminal is to show it: control characters (C0, DEL and C1)
// as \xHH of their UTF-8 bytes, as the tool shows names, so that no file
// name can drive the terminal the message lands on.
QByteArray forTerminal(const QString &text)
{
    QByteArray shown;
    for (const uint code : text.toUcs4()) {
        const char32_t character = code;
        const QString one = QString::fromUcs4(&character, 1);
        if (code >= 0x20 && (code < 0x7F || code > 0x9F)) {
            shown += one.toLocal8Bit();
            continue;
        }
        for (const char byte : one.toUtf8())
            shown += "\\x" + QByteArray::number(uchar(byte), 16).rightJustified(2, '0');
    }
    return shown;
}

// A line on stderr, with a plain line feed on every system, as the help on
// stdout and the tool's messages have.
void printLine(const QByteArray &line)
{
#ifdef _WIN32
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::fprintf(stderr, "%s\n", line.constData());
}

// Why `path` cannot be opened at start, as the message to show, or an empty
// text when it can.
QString unreadable(const QString &path)
{
    const QFileInfo file(path);
    const QString prefix = "Error loading file: " + QDir::toNativeSeparators(path);
    if (!file.exists())
        return prefix + " does not exist";
    if (!file.isFile())
        return prefix + " is not a file";
    if (!file.isReadable())
        return prefix + " cannot be read";
    return QString();
}

// The file the arguments name, if any; `problem` tells why they cannot be
// followed.
std::optional<QString> namedFile(const QStringList &arguments, QString &problem)
{
    QStringList files;
    bool optionsEnd = false;
    for (const QString &argument : arguments) {
        if (!optionsEnd && argument == "--")
            optionsEnd = true;
        else if (!optionsEnd && argument.startsWith('-') && argument != "-")
            problem = "Unknown option " + argument;
        else
            files << argument;
    }
    if (problem.isEmpty() && files.size() > 1)
        problem = "Only one file can be opened at a time.";
    if (problem.isEmpty() && files.size() == 1)
        problem = unreadable(files.first());
    return files.size() == 1 ? std::optional(files.first()) : std::nullopt;
}

// The one local file a drag carries, or an empty text.
QString droppedFile(const QMimeData *data)
{
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    return urls.size() == 1 && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
}

} // namespace

std::optional<QString> informationRequested(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help")
            return helpText;
        // -V as sampledex, zstd and xz have it; -v as this program had it.
        if (argument == "-V" || argument == "-v" || argument == "--version")
            return QStringLiteral("Sampledex Manager " SAMPLEDEX_VERSION "\n");
    }
    return std::nullopt;
}

void openAtStart(const std::function<void(const QString &path)> &open, const QStringList &arguments)
{
    QString problem;
    const std::optional<QString> path = namedFile(arguments, problem);
    if (!problem.isEmpty()) {
        printLine("sampledex-manager: " + forTerminal(problem));
        reportError(problem.toLocal8Bit().toStdString());
    } else if (path) {
        open(*path);
    }
}

FileDropFilter::FileDropFilter(QWidget *window, DropActions actions)
    : QObject(window), actions_(std::move(actions))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

// The file is taken once the drop has been answered, so that a message does
// not keep the program the file came from waiting.
bool FileDropFilter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
        event->type() != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    const QString path = droppedFile(drop->mimeData());
    if (path.isEmpty())
        return false;
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this, path] { take(path); });
    return true;
}

// A trial load tells a descriptor from anything else before the window's own
// descriptor is touched, and the window takes what it loaded. Only a regular
// file is read: a pipe could keep the window waiting for a writer.
void FileDropFilter::take(const QString &path)
{
    if (const QString problem = unreadable(path); !problem.isEmpty())
        return reportError(problem.toLocal8Bit().toStdString());
    if (path.endsWith(".pac", Qt::CaseInsensitive))
        return actions_.importArchive(path);
    sampledex trial;
    if (const std::optional<bool> compressed = loadTellingEveryFailure(trial, path, std::nullopt))
        actions_.openDescriptor(path, trial, *compressed);
}
