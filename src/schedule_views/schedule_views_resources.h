#pragma once

// Registers the icons of the calendar views (the zoom actions) once.
void initialiseScheduleViewsResources();
