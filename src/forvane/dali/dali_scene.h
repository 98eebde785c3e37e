#pragma once

#include "forvane/dali/dali_test_schedule.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/directory.h"

#include <QString>
#include <QtGlobal>

#include <map>

namespace Forvane {

// One DALI scene of an imported show: a name and a level per key. Array 13
// of the imported database, one object id per DALI scene number, in the
// order of DaliSceneDirectory.
class DaliScene : public StoredRecord<DaliScene, TypeCode::DaliScene>
{
public:
    static constexpr quint32 arrayId = 13;
    // What level() gives for a key that the scene does not hold.
    static constexpr quint8 noLevel = 255;

    const QString &getName() const { return m_name; }
    // Stores the name as one line.
    void setName(const QString &name);

    quint8 level(quint32 key) const;
    void setLevel(quint32 key, quint8 level) { m_levels[key] = level; }
    const std::map<quint32, quint8> &levels() const { return m_levels; }

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const DaliScene &, const DaliScene &) = default;

private:
    QString m_name;
    std::map<quint32, quint8> m_levels;
};

// The project-wide DALI emergency test settings.
class DaliProjectProperties : public StoredRecord<DaliProjectProperties, TypeCode::DaliProjectProperties>
{
public:
    // The duration test's schedule when second is true, else the function
    // test's.
    const DaliTestSchedule &testSchedule(bool second) const { return m_testSettings.testSchedule(second); }
    // 0 the function test, 1 the duration test; other values change nothing.
    void setTestSchedule(qint32 which, const DaliTestSchedule &schedule)
    {
        m_testSettings.setTestSchedule(which, schedule);
    }
    const DaliTestSettings &testSettings() const { return m_testSettings; }
    void setTestSettings(const DaliTestSettings &settings) { m_testSettings = settings; }

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const DaliProjectProperties &, const DaliProjectProperties &) = default;

private:
    DaliTestSettings m_testSettings;
};

} // namespace Forvane

template<>
struct DirectoryTypeCode<Forvane::DaliScene, Forvane::DaliScene::arrayId>
{
    static constexpr quint32 value = TypeCode::DaliSceneDirectory;
};

namespace Forvane {

// The order of the DALI scenes of array 13.
using DaliSceneDirectory = ArchiveDirectory<DaliScene, DaliScene::arrayId>;

} // namespace Forvane
