#pragma once

#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/text_stream.h"

#include "orvello_test/record_streams.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

// Helpers shared by the stream tests: a body encoded in either form, opened
// again at a chosen format version, and two small record classes.
namespace StreamTest {

using Form = OrvelloTest::StreamForm;

inline const char *formName(Form form)
{
    return OrvelloTest::streamFormName(form);
}

inline constexpr quint16 currentVersion = OrvelloTest::currentFormatVersion;

inline QByteArray writeBody(Form form, const std::function<void(OutStream &)> &write, quint16 version = currentVersion)
{
    return OrvelloTest::writeStreamBody(form, write, version);
}

inline std::unique_ptr<InStream> openBody(Form form, const QByteArray &body, quint16 version = currentVersion)
{
    return OrvelloTest::openStreamBody(form, body, version);
}

// The message of what a call throws, or "no error".
template<class F>
std::string errorOf(F &&call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no error";
}

using OrvelloTest::roundTripValue;

// A small record: a number and a label, with a field that only newer
// versions store.
class TestPoint : public Archive::Record<TestPoint, 64001>
{
public:
    qint32 x = 0;
    QString label;
    quint16 extra = 7; // stored from version 300

    void read(InStream &in) override
    {
        in.read(x).read(label);
        in.readSince(300, extra);
    }
    void write(OutStream &out) const override
    {
        out.write(x).write(label);
        out.writeIf(out.since(300), extra);
    }
    friend bool operator==(const TestPoint &, const TestPoint &) = default;
};

// A record with the usual kinds of members: a header, nested records, a
// polymorphic slot, containers and an optional value.
class TestShape : public Archive::Record<TestShape, 64002>
{
public:
    NumberedName header;
    std::vector<TestPoint> points;
    std::unique_ptr<Archive::ObjectBase> child;
    std::map<quint32, QString> names;
    std::optional<double> weight;

    TestShape() = default;
    TestShape(const TestShape &other)
        : Record(other),
          header(other.header),
          points(other.points),
          child(other.child ? other.child->clone() : nullptr),
          names(other.names),
          weight(other.weight)
    {
    }

    void read(InStream &in) override { in.read(header).read(points).read(child).read(names).read(weight); }
    void write(OutStream &out) const override
    {
        out.write(header).write(points).write(child).write(names).write(weight);
    }
};

inline const bool testTypesRegistered = [] {
    TypeRegistry::registerType(TestPoint::registration("TestPoint"));
    TypeRegistry::registerType(TestShape::registration("TestShape"));
    return true;
}();

} // namespace StreamTest
