#pragma once

#include "record_kit/record_base.h"
#include "forvane/view_state_base.h"
#include "scheduling/event/location_data.h"

#include <map>

namespace Kiv {

// The location's editors remember how the user left them in array 7, one
// singleton each.
inline constexpr quint32 viewStateArrayId = 7;

// The panorama editor's open tabs (panorama ids) and the zoom and centre of
// each panorama's plan.
class PanoramaViewState
    : public StoredRecord<PanoramaViewState, TypeCode::KivPanoramaViewState, Forvane::AbstractPlanState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 0;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    friend bool operator==(const PanoramaViewState &, const PanoramaViewState &) = default;
};

// The column widths and the sort of the projects table.
class ProjectViewState : public StoredRecord<ProjectViewState, TypeCode::KivProjectViewState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 1;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // -1 for a column the user never sized.
    qint32 getColumnWidth(quint16 column) const;
    void setColumnWidth(quint16 column, qint32 width);
    const std::map<quint16, qint32> &getColumnWidths() const { return m_columnWidths; }

    quint16 getSortColumn() const { return m_sortColumn; }
    void setSortColumn(quint16 column) { m_sortColumn = column; }
    // As a Qt sort order: false ascending, true descending.
    bool getSortOrder() const { return m_sortOrder; }
    void setSortOrder(bool descending) { m_sortOrder = descending; }

    friend bool operator==(const ProjectViewState &, const ProjectViewState &) = default;

private:
    std::map<quint16, qint32> m_columnWidths;
    quint16 m_sortColumn = 1;
    bool m_sortOrder = true;
};

// The site whose sun times and time zone the schedule views preview.
class ScheduleViewState : public StoredRecord<ScheduleViewState, TypeCode::KivScheduleViewState>
{
public:
    static constexpr quint32 arrayId = viewStateArrayId;
    static constexpr quint32 objectId = 2;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // Unset (both hemispheres 255) until a site is chosen.
    const LocationData &getPreviewLocation() const { return m_previewLocation; }
    void setPreviewLocation(const LocationData &location) { m_previewLocation = location; }

    friend bool operator==(const ScheduleViewState &, const ScheduleViewState &) = default;

private:
    LocationData m_previewLocation;
};

} // namespace Kiv
