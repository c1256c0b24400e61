// The frame of the text editors that sit in a settings row: a narrow, borderless, right-aligned
// field whose whole text a click selects, its colour (red while invalid, cyan when the value
// equals the comparison value, green when it differs) and a small red line under it while
// invalid. The text lives as long as the owner passes the same identity.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace ktl {

class FilteredLineEdit;
class InputFilter;

class InlineField : public QWidget {
    Q_OBJECT
public:
    // Gets the message of an invalid text, or none once the text is valid again.
    using ErrorHandler = std::function<void(const std::optional<QString> &message)>;

    QString text() const;

protected:
    // caption names the field for screen readers.
    InlineField(const QString &caption, const QString &invalidLine, InputFilter *filter,
                QWidget *parent);

    FilteredLineEdit *lineEdit() const { return m_edit; }

    // Starts the text from text when identity differs from the one last given, the first time
    // included; otherwise keeps what the user typed.
    void adoptIdentity(const QString &identity, const QString &text);

    // Redraws the colour and the line under the field; touches nothing that already shows this.
    void showVerdict(bool valid, bool equal);

    // Makes the field just wide enough for widthSample in its current font.
    void fitWidth(const QString &widthSample);

    // A change the user made: typed, pasted or set through assistive technology.
    virtual void userEdited(const QString &text) = 0;

private:
    void textChanged(const QString &text);

    FilteredLineEdit *m_edit;
    QLabel *m_invalidLine;
    std::optional<QString> m_identity;
    bool m_adopting = false;
};

} // namespace ktl
