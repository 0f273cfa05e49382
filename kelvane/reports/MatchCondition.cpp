/*
 * Turns the three match texts into a condition: a slot from the field table, one of four operators
 * and a value, which is numeric for the numeric slots. Make returns the default condition (slot
 * -1) for "Any Value", an unknown field label or an unknown operator. matches() passes every user
 * for such a condition.
 */
#include "kelvane/reports/MatchCondition.h"

#include "common/Text.h"
#include "kelvane/db/UserData.h"

bool IsNumericSlot(int slot)
{
    // For example, slots 5, 23 and 45 are numeric, while 11, 24 and 53 are compared as text.
    return (slot >= 0 && slot <= 10) || slot == 23 || slot == 32 || (slot >= 40 && slot <= 52);
}

MatchCondition MatchCondition::Make(const TUserData& data, const MatchTexts& texts)
{
    MatchCondition c;
    // "Any Value" in any letter case disables the condition, whatever the field and operator say.
    if (SameText(TrimBlanks(texts.value), "Any Value"))
        return c;
    const TFieldEntry* entry = data.fieldByLabel(std::string(TrimBlanks(texts.field)));
    if (!entry)
        return c;
    const std::string_view op = TrimBlanks(texts.op);
    int which = -1;
    // The operator text is compared without regard to letter case. Any other text leaves which at
    // -1 and gives no condition.
    for (int i = 0; i < 4; ++i)
        if (SameText(op, MatchOperators[i]))
            which = i;
    if (which < 0)
        return c;
    c.m_op = static_cast<Op>(which);
    c.m_slot = entry->order;
    c.m_numeric = IsNumericSlot(c.m_slot);
    c.m_text = texts.value;
    // A non-numeric value text is recorded through m_valueValid, which the caller can check
    // through valueValid().
    if (c.m_numeric)
        c.m_valueValid = ParseDigits(texts.value, c.m_number);
    return c;
}

bool MatchCondition::matches(const TFieldEntry& entry) const
{
    if (!exists())
        return true;
    if (m_numeric) {
        switch (m_op) {
        case Op::Equal:
            return entry.number == m_number;
        case Op::NotEqual:
            return entry.number != m_number;
        case Op::Less:
            return entry.number < m_number;
        case Op::More:
            return entry.number > m_number;
        }
        return false;
    }
    // For example, with "is less than" and the value Smith, a user whose value is Smith matches
    // too.
    const int cmp = CompareText(entry.value, m_text);
    switch (m_op) {
    case Op::Equal:
        return cmp == 0;
    case Op::NotEqual:
        return cmp != 0;
    case Op::Less:
        return cmp <= 0;
    case Op::More:
        return cmp >= 0;
    }
    return false;
}
