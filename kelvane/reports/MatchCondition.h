#pragma once
// The match condition of a user report, worked out once from the three match texts and the
// field table: which slot, which operator and which value; or no condition at all.

#include <cstdint>
#include <string>

class TUserData;
struct TFieldEntry;

struct MatchTexts
{
    std::string field = "Any Field";
    std::string op = "is equal to";
    std::string value = "Any Value";
};

// The four operator texts, in the order of the operator list.
inline constexpr const char* MatchOperators[4] = {"is equal to", "is not equal to", "is less than",
                                                  "is more than"};

// Slots compared and written as numbers: 0-10 (exID … reserved4), 23 (Id), 32 (LinesPerPage),
// 40-52 (Conference … TimeLeftToday).
bool IsNumericSlot(int slot);

class MatchCondition
{
public:
    enum class Op {
        Equal,
        NotEqual,
        Less,
        More,
    };

    // data's field table must hold its labels (BuildFieldTable has run).
    static MatchCondition Make(const TUserData& data, const MatchTexts& texts);

    bool exists() const { return m_slot >= 0; }
    int slot() const { return m_slot; }
    Op op() const { return m_op; }
    bool numeric() const { return m_numeric; }
    // For a numeric field: whether the value text is all digits (and fits 32 bits).
    bool valueValid() const { return !m_numeric || m_valueValid; }

    // Whether the entry (the condition's slot of the current user) meets the condition.
    // "is less than" / "is more than" on a text field keep equal values too.
    bool matches(const TFieldEntry& entry) const;

private:
    int m_slot = -1;
    Op m_op = Op::Equal;
    bool m_numeric = false;
    bool m_valueValid = false;
    int32_t m_number = 0;
    std::string m_text;
};
