#pragma once

#include "forvane/triggers/io_m_trigger_data.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/numbered_name.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace Forvane {

class IoModule;

// One status variable that the instances of a module report; the module's
// configuration lists them.
class IoMInstanceStatusVariable : public StoredValue<TypeCode::IoMInstanceStatusVariable>
{
public:
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    qint32 code() const { return m_code; }
    void setCode(qint8 code) { m_code = code; }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const IoMInstanceStatusVariable &, const IoMInstanceStatusVariable &) = default;

private:
    QString m_name;
    QString m_text;
    qint8 m_code = 0;
};

// One use of an I/O module in the project: the module it names by object
// id, the values of its properties and its number and name.
class IoMInstance : public StoredRecord<IoMInstance, TypeCode::IoMInstance>
{
public:
    static constexpr quint32 arrayId = 41;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    qint32 moduleId() const { return m_moduleId; }
    void setModuleId(qint32 id) { m_moduleId = id; }
    qint32 secondId() const { return m_secondId; }
    void setSecondId(qint32 id) { m_secondId = id; }
    const NumberedName &userId() const { return m_userId; }
    void setUserId(const NumberedName &userId) { m_userId = userId; }

    const NamedValues &values() const { return m_values; }
    // Invalid when no value has that name (letter case counts).
    QVariant value(const QString &name) const;
    void setValue(const QString &name, const QString &text);
    void setValues(const NamedValues &values);

    // The name, or for an unnamed instance its module's package name, a
    // space and the number; the number alone when there is no module.
    QString displayName(const IoModule *module) const;
    // The same with the module looked up among the committed records.
    QString displayName() const;

    friend bool operator==(const IoMInstance &a, const IoMInstance &b)
    {
        return a.m_moduleId == b.m_moduleId && a.m_secondId == b.m_secondId && a.m_values == b.m_values &&
               a.m_userId == b.m_userId;
    }

private:
    qint32 m_moduleId = -1;
    qint32 m_secondId = -4;
    NamedValues m_values;
    NumberedName m_userId;
};

} // namespace Forvane
