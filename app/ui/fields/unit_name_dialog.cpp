#include "unit_name_dialog.h"

#include "field_checks.h"
#include "filtered_line_edit.h"
#include "input_filter.h"

#include <algorithm>

namespace ktl {

namespace {

constexpr qsizetype kMaxLength = 15;
constexpr char kHint[] = "Up to 15 letters, digits, - or _";
constexpr const char *kError = kUnitNameMessage;

bool isNameChar(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-';
}

InputFilter *nameFilter()
{
    return new InputFilter(
        [](QChar c) -> std::optional<QChar> {
            // A typed space becomes an underscore rather than vanishing: "My Unit" turns into
            // "My_Unit".
            if (c == u' ')
                return u'_';
            if (isNameChar(c))
                return c;
            return std::nullopt;
        },
        kMaxLength);
}

} // namespace

UnitNameDialog::UnitNameDialog(QWidget *parent, const QString &initial, NameCheck nameCheck)
    : SingleFieldDialog(parent, tr("Name"), tr("Unit Name"), nameFilter()),
      m_check(std::move(nameCheck))
{
    QStringList lines{QString::fromLatin1(kHint), QString::fromLatin1(kError)};
    // What the check says names a serial number (at most ten digits) and a unit; room for a
    // long one, so that the dialog keeps its width while the user types.
    if (m_check)
        lines << QStringLiteral(
            "\"4294967295\" is the serial number of unit 64 (Backing Vocals 2)");
    reserveLineWidth(lines);
    connect(field(), &QLineEdit::textChanged, this, &UnitNameDialog::check);
    field()->setTextUnfiltered(initial);
    check();
}

std::optional<QString> UnitNameDialog::ask(QWidget *parent, const QString &initial, NameCheck check)
{
    UnitNameDialog dialog(parent ? parent->window() : nullptr, initial, std::move(check));
    dialog.exec();
    return dialog.name();
}

std::optional<QString> UnitNameDialog::name() const
{
    if (result() != Accepted)
        return std::nullopt;
    return field()->text();
}

void UnitNameDialog::setVisible(bool visible)
{
    // The base call comes first, because it is what selects the text that is deselected below.
    SingleFieldDialog::setVisible(visible);
    // Showing a dialog hands its field a focus that selects the whole text; the name is meant
    // to be extended, so the caret goes back to its end.
    if (visible) {
        field()->deselect();
        field()->end(false);
    }
}

void UnitNameDialog::check()
{
    const std::string name = field()->text().toStdString();
    std::optional<std::string> problem;
    if (!isValidUnitName(name))
        problem = kError;
    else if (m_check)
        problem = m_check(name);
    if (problem)
        setError(QString::fromStdString(*problem));
    else
        setHint(QString::fromLatin1(kHint));
    setConfirmable(!problem);
}

} // namespace ktl
