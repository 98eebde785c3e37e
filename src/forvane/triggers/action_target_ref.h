#pragma once

#include <QtGlobal>

#include <limits>

class InStream;
class OutStream;

namespace Forvane {

// What an action of kind 9 aims at: a number of one of three forms, held
// either as a 16-bit number or as a 32-bit one. While the 16-bit number is
// set, the 32-bit field holds the filler of the form, so that files written
// by older versions, which knew only the filler, read the same.
class ActionTargetRef
{
public:
    static constexpr qint16 noNumber16 = -1;
    static constexpr qint32 form0Filler = std::numeric_limits<qint32>::max();
    static constexpr qint32 form1Filler = 0xFFFF;
    static constexpr qint32 form2Filler = -1;

    ActionTargetRef() = default;

    // The six combinations of form and width.
    static ActionTargetRef form0(qint16 number) { return withNumber16(0, number); }
    static ActionTargetRef form0Long(qint32 number) { return withNumber32(0, number); }
    static ActionTargetRef form1(qint16 number) { return withNumber16(1, number); }
    static ActionTargetRef form1Long(qint32 number) { return withNumber32(1, number); }
    static ActionTargetRef form2(qint16 number) { return withNumber16(2, number); }
    static ActionTargetRef form2Long(qint32 number) { return withNumber32(2, number); }

    // The filler of forms 0 to 2; 0 for forms that have none.
    static qint32 fillerOf(quint8 form);

    quint8 form() const { return m_form; }
    qint16 number16() const { return m_number16; }
    qint32 number32() const { return m_number32; }

    // The 32-bit number of a form-0 (form-1) reference without a 16-bit
    // number; the form's filler otherwise.
    qint32 form0Number32() const;
    qint32 form1Number32() const;

    // The stored form of the current layout: form, 16-bit number, then for
    // forms 0 to 2 the 32-bit number or the filler.
    void read(InStream &in);
    void write(OutStream &out) const;
    // Files before 585: the 32-bit number, then the 16-bit one; form 1.
    void readOlder(InStream &in);

    friend bool operator==(const ActionTargetRef &a, const ActionTargetRef &b);

private:
    static ActionTargetRef withNumber16(quint8 form, qint16 number);
    static ActionTargetRef withNumber32(quint8 form, qint32 number);

    quint8 m_form = 0;
    qint16 m_number16 = noNumber16;
    qint32 m_number32 = form0Filler;
};

} // namespace Forvane
