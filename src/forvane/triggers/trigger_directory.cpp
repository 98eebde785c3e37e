/*
 * Attaches the trigger directory, a template instance, as a stored record.
 */
#include "forvane/triggers/trigger_directory.h"

#include "record_kit/record_base.h"

ORVELLO_ATTACH_RECORD(Forvane::TriggerDirectory)
