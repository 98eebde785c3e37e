#!/usr/bin/env python3
"""The peer of the schedule expansion benchmark: the same schedule expanded
the way a Python program would do it, with dateutil's rrule for the
recurrences, datetime and zoneinfo for the clock times, and the usual
sunrise equation for the sun times.

Reads the schedule as JSON on standard input ({"site": ..., "first": ...,
"days": ..., "repeat": ..., "events": [...]}, with "datesOnly": true to
list the dates without resolving their times) and prints one line per run:
"<cpu seconds> <instances>".
"""

import json
import math
import sys
import time
from datetime import date, datetime, time as dtime, timedelta, timezone
from zoneinfo import ZoneInfo

from dateutil import rrule

WEEKDAYS = [rrule.MO, rrule.TU, rrule.WE, rrule.TH, rrule.FR, rrule.SA, rrule.SU]
# Heights of the sun: sunrise/sunset, civil and nautical twilight.
HEIGHTS = {0: -12.0, 1: -6.0, 2: -0.833, 3: -0.833, 4: -6.0, 5: -12.0}


def sun_time(day, kind, latitude, longitude, zone):
    """The sun event of a day as a naive local datetime, or None."""
    n = day.timetuple().tm_yday
    gamma = 2 * math.pi / 365 * (n - 1)
    eqtime = 229.18 * (0.000075 + 0.001868 * math.cos(gamma) - 0.032077 * math.sin(gamma)
                       - 0.014615 * math.cos(2 * gamma) - 0.040849 * math.sin(2 * gamma))
    decl = (0.006918 - 0.399912 * math.cos(gamma) + 0.070257 * math.sin(gamma)
            - 0.006758 * math.cos(2 * gamma) + 0.000907 * math.sin(2 * gamma)
            - 0.002697 * math.cos(3 * gamma) + 0.00148 * math.sin(3 * gamma))
    phi = math.radians(latitude)
    x = (math.sin(math.radians(HEIGHTS[kind])) / (math.cos(phi) * math.cos(decl))
         - math.tan(phi) * math.tan(decl))
    if x < -1 or x > 1:
        return None
    hour_angle = math.degrees(math.acos(x))
    if kind < 3:
        minutes = 720 - 4 * (longitude + hour_angle) - eqtime
    else:
        minutes = 720 - 4 * (longitude - hour_angle) - eqtime
    utc = datetime.combine(day, dtime(0, 0), timezone.utc) + timedelta(minutes=round(minutes))
    return utc.astimezone(zone).replace(tzinfo=None)


def make_rule(event):
    r = event["rule"]
    start = datetime.fromisoformat(event["startDate"])
    kwargs = {"dtstart": start, "interval": r["interval"]}
    end = event["end"]
    if end["kind"] == "count":
        kwargs["count"] = end["count"]
    elif end["kind"] == "until":
        kwargs["until"] = datetime.fromisoformat(end["until"])
    kind = r["kind"]
    if kind == "daily":
        return rrule.rrule(rrule.DAILY, **kwargs)
    if kind == "weekly":
        days = [WEEKDAYS[i] for i in range(7) if r["weekdays"] & (1 << i)]
        return rrule.rrule(rrule.WEEKLY, byweekday=days, wkst=start.weekday(), **kwargs)
    if kind == "monthlyByDay":
        days = []
        for o in range(5):
            if r["ordinals"] & (1 << o):
                nth = -1 if o == 4 else o + 1
                days += [WEEKDAYS[i](nth) for i in range(7) if r["weekdays"] & (1 << i)]
        return rrule.rrule(rrule.MONTHLY, byweekday=days, **kwargs)
    if kind == "monthlyByDate":
        return rrule.rrule(rrule.MONTHLY, bymonthday=r["day"], **kwargs)
    if kind == "yearly":
        return rrule.rrule(rrule.YEARLY, **kwargs)
    if kind == "yearlyByDate":
        months = [m + 1 for m in range(12) if r["months"] & (1 << m)]
        return rrule.rrule(rrule.YEARLY, bymonth=months, bymonthday=r["day"], **kwargs)
    return None


def resolve(event, day, site, zone):
    """Start and end of the occurrence on a day, or None."""
    start_day = date.fromisoformat(event["startDate"])
    shift = day - start_day
    if "astro" in event:
        sun = sun_time(day, event["astro"], site["latitude"], site["longitude"], zone)
        if sun is None:
            return None
        start = sun + timedelta(seconds=event["astroOffset"])
    else:
        start = datetime.combine(day, dtime.fromisoformat(event["startTime"]))
    ending = event["ending"]
    if ending["kind"] == "duration":
        end = start + timedelta(seconds=ending["seconds"])
    elif ending["kind"] == "time":
        end = datetime.fromisoformat(ending["at"]) + shift
    elif ending["kind"] == "astro":
        end_day = date.fromisoformat(ending["date"]) + shift
        end = sun_time(end_day, ending["astro"], site["latitude"], site["longitude"], zone)
        if end is None:
            return None
    else:
        end = start + timedelta(seconds=1800)
    return (start, end) if start < end else None


def expand(schedule, zone):
    site = schedule["site"]
    dates_only = schedule.get("datesOnly", False)
    first = datetime.fromisoformat(schedule["first"]) - timedelta(days=1)
    last = first + timedelta(days=schedule["days"] + 1)
    instances = 0
    for event in schedule["events"]:
        exceptions = [(date.fromisoformat(a), date.fromisoformat(b)) for a, b in event["exceptions"]]
        rule = make_rule(event)
        days = [d.date() for d in rule.between(first, last, inc=True)] if rule else []
        start_day = date.fromisoformat(event["startDate"])
        if first.date() <= start_day <= last.date() and start_day not in days:
            days.insert(0, start_day)
        for day in days:
            if any(a <= day <= b for a, b in exceptions):
                continue
            if dates_only or resolve(event, day, site, zone):
                instances += 1
    return instances


def main():
    schedule = json.load(sys.stdin)
    zone = ZoneInfo(schedule["site"]["zone"])
    for _ in range(schedule["repeat"]):
        began = time.process_time()
        instances = expand(schedule, zone)
        print(f"{time.process_time() - began:.9f} {instances}", flush=True)


if __name__ == "__main__":
    main()
