#pragma once

#include "forvane/io_modules/io_m_instance.h"
#include "forvane/io_modules/io_m_property_template.h"
#include "forvane/io_modules/io_m_trigger_template.h"
#include "forvane/triggers/io_m_trigger_data.h"
#include "record_kit/record_base.h"
#include "talvik_core/core/software_version.h"

#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QtGlobal>

#include <map>
#include <set>
#include <vector>

namespace Forvane {

// Someone who made a module.
struct IoMContributor : StoredValue<TypeCode::IoMContributor>
{
    QString name;
    QString detail;
    QUrl url;

    // The URL travels fully encoded and is rebuilt tolerantly.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const IoMContributor &, const IoMContributor &) = default;
};

// Who made a module and which version it is.
struct IoMPackage : StoredValue<TypeCode::IoMPackage>
{
    QUuid id;
    SoftwareVersion version;
    SoftwareVersion secondVersion;
    quint16 number = 0;
    // Unnamed instances of the module are shown under it.
    QString name;
    QString text1;
    IoMContributor mainContributor;
    std::vector<IoMContributor> contributors;
    QString text2;
    QString text3;
    QString text4;
    QString text5;
    QString text6;
    std::set<QString> textSet;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const IoMPackage &, const IoMPackage &) = default;
};

// What a module offers: its property templates, the trigger entries it
// provides by category, and the status variables of its instances.
class IoMConfiguration : public StoredValue<TypeCode::IoMConfiguration>
{
public:
    using TriggerTemplates = std::vector<IoMTriggerConditionActionTemplate>;
    using TriggerTemplateMap = std::map<quint32, TriggerTemplates>;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    const std::vector<IoMPropertyTemplate> &firstPropertyTemplates() const { return m_firstPropertyTemplates; }
    const std::vector<IoMPropertyTemplate> &secondPropertyTemplates() const { return m_secondPropertyTemplates; }
    const std::vector<IoMInstanceStatusVariable> &statusVariables() const { return m_statusVariables; }
    void appendFirstPropertyTemplate(const IoMPropertyTemplate &property)
    {
        m_firstPropertyTemplates.push_back(property);
    }
    void appendSecondPropertyTemplate(const IoMPropertyTemplate &property)
    {
        m_secondPropertyTemplates.push_back(property);
    }
    void appendStatusVariable(const IoMInstanceStatusVariable &variable) { m_statusVariables.push_back(variable); }

    // The category's list; an empty one when the category is absent.
    const TriggerTemplates &triggerTemplates(quint32 category) const;
    void setTriggerTemplates(quint32 category, const TriggerTemplates &templates);
    const TriggerTemplateMap &triggerTemplateMap() const { return m_triggerTemplates; }
    TriggerTemplateMap &triggerTemplateMap() { return m_triggerTemplates; }

    bool flag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const IoMConfiguration &, const IoMConfiguration &) = default;

private:
    void convertOlderTriggerTemplates(const InStream &in);

    QString m_name;
    QString m_text;
    std::vector<IoMPropertyTemplate> m_firstPropertyTemplates;
    std::vector<IoMPropertyTemplate> m_secondPropertyTemplates;
    TriggerTemplateMap m_triggerTemplates;
    bool m_flag = false;
    std::vector<IoMInstanceStatusVariable> m_statusVariables;
};

// The stored description of one I/O module of the project: its identity,
// what it offers, how the project-wide trigger type keys map onto its
// trigger templates, and its named values.
class IoModule : public StoredRecord<IoModule, TypeCode::IoModule>
{
public:
    static constexpr quint32 arrayId = 40;
    static constexpr quint16 noIndex = 0xFFFF;
    // category -> (template index -> type id)
    using TypeIdMap = std::map<quint32, std::map<quint16, quint16>>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    const IoMPackage &package() const { return m_package; }
    IoMPackage &package() { return m_package; }
    const IoMConfiguration &configuration() const { return m_configuration; }
    IoMConfiguration &configuration() { return m_configuration; }

    const std::map<IoMTypeKey, quint16> &typeIndices() const { return m_typeIndices; }
    const TypeIdMap &typeIds() const { return m_typeIds; }
    // noIndex when the key is absent.
    quint16 typeIndex(const IoMTypeKey &key) const;
    // The names the project model's texts use: the key's template index, and
    // the templates of a category.
    quint16 getVariableIndex(const IoMTypeKey &key) const { return typeIndex(key); }
    const IoMConfiguration::TriggerTemplates &getVariables(quint32 category) const
    {
        return m_configuration.triggerTemplates(category);
    }
    // IoMTypeKey::noId when the category or the index is absent.
    quint16 typeId(quint32 category, quint16 index) const;
    // Keeps both maps in step; returns the key's id.
    quint16 setTypeIndex(const IoMTypeKey &key, quint16 index);
    // Inserts 0 for an absent key.
    quint16 &typeIndexRef(const IoMTypeKey &key);
    void clearTypeIndices();

    // The key's template; std::out_of_range when the key has no index or the
    // index lies beyond its category's list.
    IoMTriggerConditionActionTemplate &findTriggerTemplate(const IoMTypeKey &key);
    const IoMTriggerConditionActionTemplate &findTriggerTemplate(const IoMTypeKey &key) const;
    // The configuration name, ": " and the template name; the template name
    // alone when the configuration has no name.
    QString triggerTemplateDisplayName(const IoMTypeKey &key) const;

    const NamedValues &values() const { return m_values; }
    QVariant value(const QString &name) const;
    void setValue(const QString &name, const QString &text);
    void setValues(const NamedValues &values);

    // Each property's default value by name, in list order (a later
    // template of the same name wins).
    NamedValues firstDefaultValues() const;
    NamedValues secondDefaultValues() const;

    friend bool operator==(const IoModule &a, const IoModule &b)
    {
        return a.m_text == b.m_text && a.m_package == b.m_package && a.m_configuration == b.m_configuration &&
               a.m_typeIndices == b.m_typeIndices && a.m_typeIds == b.m_typeIds && a.m_values == b.m_values;
    }

private:
    QString m_text;
    IoMPackage m_package;
    IoMConfiguration m_configuration;
    std::map<IoMTypeKey, quint16> m_typeIndices;
    TypeIdMap m_typeIds;
    NamedValues m_values;
};

} // namespace Forvane
