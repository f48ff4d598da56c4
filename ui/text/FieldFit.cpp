#include "FieldFit.h"

#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

namespace {

// The start of `text` before `length`, not splitting a surrogate pair.
qsizetype characterStart(const QString &text, qsizetype length)
{
    return length > 0 && length < text.size() && text[length].isLowSurrogate() ? length - 1 : length;
}

class FieldValidator : public QValidator {
public:
    FieldValidator(QLineEdit *edit, qsizetype bytes, QString cutMessage)
        : QValidator(edit), edit_(edit), bytes_(bytes), cutMessage_(std::move(cutMessage))
    {
    }

    // The inserted text ends at the cursor: what does not fit is taken from
    // there, so the text after it stays.
    State validate(QString &input, int &position) const override
    {
        if (input.toLocal8Bit().size() <= bytes_)
            return Acceptable;
        const QString after = input.mid(position);
        qsizetype end = position;
        while (end > 0 && (input.first(end) + after).toLocal8Bit().size() > bytes_)
            end = characterStart(input, end - 1);
        input = input.first(end) + after;
        position = int(end);
        QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), cutMessage_, edit_);
        return Acceptable;
    }

private:
    QLineEdit *edit_;
    qsizetype bytes_;
    QString cutMessage_;
};

} // namespace

QByteArray fittedBytes(const QString &text, qsizetype bytes)
{
    QByteArray form = text.toLocal8Bit();
    for (qsizetype length = text.size(); form.size() > bytes;) {
        length = characterStart(text, length - 1);
        form = text.first(length).toLocal8Bit();
    }
    return form;
}

void fitToField(QLineEdit *edit, qsizetype bytes, const QString &cutMessage)
{
    edit->setValidator(new FieldValidator(edit, bytes, cutMessage));
}
