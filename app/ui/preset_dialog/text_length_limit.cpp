#include "text_length_limit.h"

#include "user_characters.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace ktl {

namespace {

// Where the first `count` whole characters of text end (all of it when it is shorter).
qsizetype endOfCharacters(const QString &text, int count)
{
    return firstCharacters(text, count).size();
}

} // namespace

TextLengthLimit::TextLengthLimit(int maxCharacters, QLineEdit *field)
    : QValidator(field), m_maxCharacters(maxCharacters), m_field(field), m_accepted(field->text())
{
    field->setValidator(this);
    connect(field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_accepted = text; });
}

void TextLengthLimit::setTextUnlimited(const QString &text)
{
    // The field runs its validator on every change, the program's own included.
    m_field->setValidator(nullptr);
    m_field->setText(text);
    m_field->setValidator(this);
    m_accepted = text;
}

int TextLengthLimit::characterCount(const QString &text) { return ktl::characterCount(text); }

QValidator::State TextLengthLimit::validate(QString &input, int &pos) const
{
    const int limit = std::max(m_maxCharacters, characterCount(m_accepted));
    if (characterCount(input) <= limit)
        return Acceptable;

    // The edit replaced the middle of the old text: what is new lies between the longest common
    // start and the longest common end.
    const QString &before = m_accepted;
    qsizetype head = 0;
    while (head < before.size() && head < input.size() && before[head] == input[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < input.size() - head &&
           before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
        ++tail;
    // Both cuts on character boundaries, so no character is split between the parts.
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, input);
    auto isBoundary = [&boundaries](qsizetype position) {
        boundaries.setPosition(position);
        return boundaries.isAtBoundary();
    };
    while (head > 0 && !isBoundary(head))
        --head;
    while (tail > 0 && !isBoundary(input.size() - tail))
        --tail;
    QString inserted = input.mid(head, input.size() - head - tail);
    const QString start = input.left(head);
    const QString end = input.right(tail);

    // Keep whole characters of the insertion, as many as fit.
    inserted.truncate(endOfCharacters(inserted, limit));
    while (!inserted.isEmpty() && characterCount(start + inserted + end) > limit) {
        const int characters = characterCount(inserted);
        inserted.truncate(endOfCharacters(inserted, characters - 1));
    }
    input = start + inserted + end;
    pos = static_cast<int>(start.size() + inserted.size());
    return Acceptable;
}

} // namespace ktl
