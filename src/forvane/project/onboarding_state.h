#pragma once

#include "record_kit/record_base.h"

#include <QUuid>

#include <vector>

namespace Forvane {

// Two lists of keys that the sibling product keeps for its onboarding; the
// system stores and copies them. Object 13 of the user-interface-state array.
class OnboardingState : public StoredRecord<OnboardingState, TypeCode::OnboardingState>
{
public:
    static constexpr quint32 arrayId = 35;
    static constexpr quint32 objectId = 13;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const std::vector<QUuid> &getFirst() const { return m_first; }
    const std::vector<QUuid> &getSecond() const { return m_second; }
    bool containsFirst(const QUuid &key) const;
    bool containsSecond(const QUuid &key) const;
    // Adds an absent key at the end or removes a present one; each key is
    // in a list at most once.
    void setFirst(const QUuid &key, bool present);
    void setSecond(const QUuid &key, bool present);

    friend bool operator==(const OnboardingState &, const OnboardingState &) = default;

private:
    std::vector<QUuid> m_first;
    std::vector<QUuid> m_second;
};

} // namespace Forvane
