#!/usr/bin/env python3
"""The peer of the schedule expansion benchmark: the same schedule listed the
way a Python program would list it with python-dateutil, each event's rrule
built and asked for its dates over the range, nothing more (no time zone, no
sun times, no exceptions).

Reads the schedule as one line of JSON on standard input ({"first": ...,
"days": ..., "events": [...]}), then, for each line "run" that follows,
lists the schedule once and prints "<cpu seconds> <dates>".
"""

import json
import sys
import time
from datetime import date, datetime, time as dtime, timedelta

from dateutil import rrule

WEEKDAYS = [rrule.MO, rrule.TU, rrule.WE, rrule.TH, rrule.FR, rrule.SA, rrule.SU]
FREQUENCIES = {
    "once": rrule.DAILY,
    "daily": rrule.DAILY,
    "weekly": rrule.WEEKLY,
    "monthlyByDay": rrule.MONTHLY,
    "monthlyByDate": rrule.MONTHLY,
    "yearly": rrule.YEARLY,
    "yearlyByDate": rrule.YEARLY,
}


def rule_arguments(event):
    """The frequency and keyword arguments of an event's rrule, read from the
    JSON before the timing starts."""
    r = event["rule"]
    start_day = date.fromisoformat(event["startDate"])
    start = datetime.combine(start_day, dtime.fromisoformat(event.get("startTime", "00:00:00")))
    kwargs = {"dtstart": start, "interval": r["interval"]}
    end = event["end"]
    if end["kind"] == "count":
        kwargs["count"] = end["count"]
    elif end["kind"] == "until":
        # The until date is the last day on which the event may occur.
        kwargs["until"] = datetime.combine(date.fromisoformat(end["until"]), dtime.max)
    kind = r["kind"]
    if kind == "weekly":
        kwargs["byweekday"] = [WEEKDAYS[i] for i in range(7) if r["weekdays"] & (1 << i)]
        kwargs["wkst"] = start_day.weekday()
    elif kind == "monthlyByDay":
        days = []
        for o in range(5):
            if r["ordinals"] & (1 << o):
                nth = -1 if o == 4 else o + 1
                days += [WEEKDAYS[i](nth) for i in range(7) if r["weekdays"] & (1 << i)]
        kwargs["byweekday"] = days
    elif kind == "monthlyByDate":
        kwargs["bymonthday"] = r["day"]
    elif kind == "yearlyByDate":
        kwargs["bymonth"] = [m + 1 for m in range(12) if r["months"] & (1 << m)]
        kwargs["bymonthday"] = r["day"]
    return FREQUENCIES[kind], kwargs


def main():
    schedule = json.loads(sys.stdin.readline())
    first_day = date.fromisoformat(schedule["first"])
    first = datetime.combine(first_day, dtime.min)
    last = datetime.combine(first_day + timedelta(days=schedule["days"] - 1), dtime.max)
    rules = [rule_arguments(event) for event in schedule["events"]]
    for line in sys.stdin:
        if line.strip() != "run":
            break
        began = time.process_time()
        dates = 0
        for frequency, kwargs in rules:
            dates += len(rrule.rrule(frequency, **kwargs).between(first, last, inc=True))
        print(f"{time.process_time() - began:.9f} {dates}", flush=True)


if __name__ == "__main__":
    main()
