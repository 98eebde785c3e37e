/*
 * Holds two independent key lists, stored one after the other. The public methods hand their list
 * to four shared helpers, so both lists keep insertion order and are searched linearly.
 */
#include "forvane/project/onboarding_state.h"

#include "talvik_core/archive/type_registry.h"

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_RECORD(OnboardingState)

namespace {

void readKeys(InStream &in, std::vector<QUuid> &keys)
{
    // A damaged count must not reserve memory: the list grows as keys are
    // read, and readCount refuses a count the stream cannot hold.
    in.readSequence(TypeCode::Vector, keys, [](InStream &stream) { return stream.readUuid(); });
}

void writeKeys(OutStream &out, const std::vector<QUuid> &keys)
{
    out.writeSequence(TypeCode::Vector, keys, [](OutStream &stream, const QUuid &key) { stream.writeUuid(key); });
}

// Adding a present key or removing an absent one changes nothing, which keeps a key from being
// added twice. Erasing closes the gap and leaves the order of the others as it was.
void setKey(std::vector<QUuid> &keys, const QUuid &key, bool present)
{
    const auto it = std::find(keys.begin(), keys.end(), key);
    if (present && it == keys.end())
        keys.push_back(key);
    else if (!present && it != keys.end())
        keys.erase(it);
}

bool hasKey(const std::vector<QUuid> &keys, const QUuid &key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

void OnboardingState::read(InStream &in)
{
    // Both lists carry the same type code, so their order in the stream is what tells them apart;
    // it must match write.
    readKeys(in, m_first);
    readKeys(in, m_second);
}

void OnboardingState::write(OutStream &out) const
{
    writeKeys(out, m_first);
    writeKeys(out, m_second);
}

bool OnboardingState::containsFirst(const QUuid &key) const
{
    return hasKey(m_first, key);
}

bool OnboardingState::containsSecond(const QUuid &key) const
{
    return hasKey(m_second, key);
}

void OnboardingState::setFirst(const QUuid &key, bool present)
{
    setKey(m_first, key, present);
}

void OnboardingState::setSecond(const QUuid &key, bool present)
{
    setKey(m_second, key, present);
}

} // namespace Forvane
