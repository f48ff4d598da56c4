#include "DialogSettings.h"

#include <QSettings>
#include <QVariantMap>

#include <windows.h>

#include <optional>

// The settings are the registry key below, which no setting of the process
// moves, and which even reading them creates. So the key is recorded before
// the first of the dialogs that are alive at once is made, and put back so as
// each of them goes: its values as they were, or, where it was missing,
// removed with the keys above it that were missing too. Editors running at
// once take turns through a mutex, so that none records or reads what
// another's dialog has just written and not yet put back.
namespace {

class RegistryTurn {
public:
    RegistryTurn() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\SampledexManagerDialogSettings"))
    {
        if (mutex_)
            WaitForSingleObject(mutex_, INFINITE);
    }
    ~RegistryTurn()
    {
        if (mutex_) {
            ReleaseMutex(mutex_);
            CloseHandle(mutex_);
        }
    }
    RegistryTurn(const RegistryTurn &) = delete;
    RegistryTurn &operator=(const RegistryTurn &) = delete;

private:
    HANDLE mutex_;
};

const wchar_t *const dialogKeys[] = {
    L"Software\\QtProject",
    L"Software\\QtProject\\OrganizationDefaults",
    L"Software\\QtProject\\OrganizationDefaults\\FileDialog",
};
const QString dialogKey =
    QStringLiteral(R"(HKEY_CURRENT_USER\Software\QtProject\OrganizationDefaults\FileDialog)");

struct RecordedKey {
    const wchar_t *outermostMissing = nullptr; // removed to put the registry back, if any
    QVariantMap values;                        // the dialog key's, when it was there
};

bool keyExists(const wchar_t *key)
{
    HKEY handle;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

RecordedKey record()
{
    RecordedKey recorded;
    for (const wchar_t *key : dialogKeys)
        if (!keyExists(key)) {
            recorded.outermostMissing = key;
            return recorded;
        }
    const QSettings settings(dialogKey, QSettings::NativeFormat);
    for (const QString &name : settings.allKeys())
        recorded.values.insert(name, settings.value(name));
    return recorded;
}

void putBack(const RecordedKey &recorded)
{
    if (recorded.outermostMissing) {
        RegDeleteTreeW(HKEY_CURRENT_USER, recorded.outermostMissing);
        return;
    }
    QSettings settings(dialogKey, QSettings::NativeFormat);
    for (const QString &name : settings.allKeys())
        if (!recorded.values.contains(name))
            settings.remove(name);
    for (auto value = recorded.values.cbegin(); value != recorded.values.cend(); ++value)
        settings.setValue(value.key(), value.value());
}

RecordedKey recordedKey;
int dialogsAlive = 0;
std::optional<RegistryTurn> turnOfTheDialogGoing;

// The toolkit's dialog writes in its destructor, after this one's has taken
// the turn and before the dialog signals that it is destroyed, which puts the
// key back and gives the turn up. With no metaobject of its own it is still
// the toolkit's dialog, which may show as the system's.
class SettingsKeepingDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    ~SettingsKeepingDialog() override { turnOfTheDialogGoing.emplace(); }
};

} // namespace

QFileDialog *newDialogKeepingNoSettings(QWidget *parent, const QString &title)
{
    const RegistryTurn turn; // the dialog reads the key as it is made
    if (dialogsAlive++ == 0)
        recordedKey = record();
    auto *dialog = new SettingsKeepingDialog(parent, title);
    QObject::connect(dialog, &QObject::destroyed, [] {
        putBack(recordedKey);
        --dialogsAlive;
        turnOfTheDialogGoing.reset();
    });
    return dialog;
}
