#pragma once

#include "SampledexDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

// Answers a modal widget from a timer while the code under test sits in its
// exec(), once it is the active window, as the user meets it: keys typed
// into a dialog before then are lost on a busy machine. The answer returns
// false for a modal it does not expect, which is then left for another
// answer. At the deadline every modal widget still open is closed, so a test
// fails instead of hanging.
class ModalAnswer {
public:
    using Answer = std::function<bool(QWidget *modal)>;

    explicit ModalAnswer(Answer answer, int deadlineMs = 10000)
        : answer_(std::move(answer)), deadline_(deadlineMs)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
    }
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    bool answered() const { return done_; }

private:
    // Keeps watching after the answer too: a modal still open at the deadline
    // (say one that the answer did not close) is closed as well.
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!done_ && modal && modal->isVisible() && modal->isActiveWindow() && answer_(modal)) {
            done_ = true;
        } else if (deadline_.hasExpired()) {
            timer_.stop();
            closeEveryModal();
        }
    }

    static void closeEveryModal()
    {
        for (int tries = 0; tries < 10; ++tries) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

    Answer answer_;
    QDeadlineTimer deadline_;
    QTimer timer_;
    bool done_ = false;
};

// Records the text of the next message box and presses its one button.
inline ModalAnswer::Answer pressOk(QString *text = nullptr)
{
    return [text](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return false;
        if (text)
            *text = box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    };
}

// Picks the filter at `filterIndex` in the dialog's file type box and types
// `path` into its name box, as the user does, then confirms. A path that is
// not a file (missing, a folder) cannot be confirmed in an open dialog; it is
// handed over as after a race with the disk.
inline ModalAnswer::Answer chooseFile(const QString &path, int filterIndex = 0)
{
    return [path, filterIndex](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
        while (types->currentIndex() < filterIndex)
            QTest::keyClick(types, Qt::Key_Down);
        while (types->currentIndex() > filterIndex)
            QTest::keyClick(types, Qt::Key_Up);
        // The dialog is made once and keeps the file chosen last selected in
        // its list; a typed name goes with it until the folder is read, so
        // the stale selection goes first.
        for (auto *view : dialog->findChildren<QAbstractItemView *>())
            if (view->selectionModel())
                view->selectionModel()->clearSelection();
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(path);
        if (dialog->acceptMode() == QFileDialog::AcceptSave || QFileInfo(path).isFile())
            static_cast<QDialog *>(dialog)->accept();
        else
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        return true;
    };
}

inline ModalAnswer::Answer cancelFileDialog()
{
    return [](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (dialog)
            dialog->reject();
        return dialog != nullptr;
    };
}

template <typename T> T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(name);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

inline QAction *action(QObject *window, const char *name)
{
    return child<QAction>(window, name);
}

// An item's text as the menu shows it, without the mnemonic's marker.
inline QString shownText(const QAction *item)
{
    return QString(item->text()).remove('&');
}

// Adds a PAC entry the way the user does: Add PAC, type the name, Return.
inline void addPac(SampledexDialog &window, const QString &name)
{
    action(&window, "toolStripButtonAdd")->trigger();
    auto *box = child<QLineEdit>(&window, "toolStripTextBoxAddFileName");
    box->setText(name);
    QTest::keyClick(box, Qt::Key_Return);
}

// The window shown as a user meets it.
class ShownWindow {
public:
    ShownWindow()
    {
        window.show();
        QVERIFY2(QTest::qWaitForWindowExposed(&window), "window shown");
    }

    SampledexDialog window;
};

// The same after Generate Default: 26 entries, the first (80 samples)
// selected.
class DefaultWindow : public ShownWindow {
public:
    DefaultWindow() { action(&window, "generateDefaultToolStripMenuItem")->trigger(); }
};

// The texts of the PAC list's lines, in order.
inline QStringList listTexts(SampledexDialog &window)
{
    QStringList texts;
    auto *list = child<QListWidget>(&window, "listBoxFiles");
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The selected line of the PAC list, or -1.
inline int selectedRow(SampledexDialog &window)
{
    auto *list = child<QListWidget>(&window, "listBoxFiles");
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// The open cell editor of the grid, Sample ID's in the frozen column among
// them, or null.
inline QLineEdit *cellEditor(QTableWidget *grid)
{
    return grid->findChild<QLineEdit *>();
}

// The number of rows the sample grid shows.
inline int gridRows(SampledexDialog &window)
{
    return child<QTableWidget>(&window, "dataGridViewDetails")->rowCount();
}

// A paint device that keeps the text painted on it and draws nothing, so a
// test can read what a widget shows.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : size_(size) {}
    ~TextRecorder() override = default;

    QStringList texts;

    QPaintEngine *paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(QStringList &texts) : QPaintEngine(AllFeatures), texts_(texts) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts_ << item.text(); }
        Type type() const override { return User; }

    private:
        QStringList &texts_;
    };

    QSize size_;
    mutable Engine engine_{texts};
};

inline QStringList paintedTexts(QWidget *widget)
{
    TextRecorder recorder(widget->size());
    widget->render(&recorder);
    return recorder.texts;
}
