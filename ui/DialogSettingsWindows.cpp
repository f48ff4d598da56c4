#include "DialogSettings.h"

#include <QSettings>
#include <QVariantMap>

#include <windows.h>

// The settings are the registry key below, which no setting of the process
// moves. So each dialog records the key as it is made (which only reads it),
// and puts it back so as it goes: its values as they were, or, where it was
// missing, removed with the keys above it that were missing too.
namespace {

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

} // namespace

// A dialog writes in its destructor, before it signals that it is destroyed.
QFileDialog *newDialogKeepingNoSettings(QWidget *parent, const QString &title)
{
    auto *dialog = new QFileDialog(parent, title);
    QObject::connect(dialog, &QObject::destroyed, [recorded = record()] { putBack(recorded); });
    return dialog;
}
