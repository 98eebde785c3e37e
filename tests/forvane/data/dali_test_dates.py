#!/usr/bin/env python3
"""Writes dali_test_dates.tsv: when a DALI emergency test next falls due,
computed with dateutil's rrule rather than with the schedule's own rules.

Each row is a schedule, a reference date and a moment well after it, and
the first occurrence of the equivalent rrule after that moment. The
moments lie at least a few periods after the reference, so that the rows
do not depend on how the schedule places its first period.

Run it again only to change the cases:
    python3 tests/forvane/data/dali_test_dates.py > tests/forvane/data/dali_test_dates.tsv
"""
import datetime
import random

from dateutil import rrule

WEEKDAYS = [rrule.MO, rrule.TU, rrule.WE, rrule.TH, rrule.FR, rrule.SA, rrule.SU]


def weekday_of(stored):
    # Stored weekdays: 1 Monday .. 7 Sunday.
    return WEEKDAYS[stored - 1]


def nth(stored_weekday, ordinal):
    # Ordinals 1 to 4 the n-th; 5 (a fifth, else the last) and 6 the last.
    wd = weekday_of(stored_weekday)
    return wd(-1) if ordinal >= 5 else wd(ordinal)


def random_date(rng, first_year, last_year):
    start = datetime.date(first_year, 1, 1).toordinal()
    end = datetime.date(last_year, 12, 31).toordinal()
    return datetime.date.fromordinal(rng.randint(start, end))


def main():
    rng = random.Random(20240101)
    rows = []

    def add(kind, n, hour, minute, params, reference, now, rule_kwargs, inclusive):
        dtstart = datetime.datetime.combine(rule_kwargs.pop('start'), datetime.time(hour, minute))
        rule = rrule.rrule(dtstart=dtstart, interval=n, wkst=rrule.MO, **rule_kwargs)
        due = rule.after(now, inc=inclusive)
        p = list(params) + [0] * (3 - len(params))
        rows.append([kind, n, hour, minute, *p, reference.isoformat(), now.strftime('%Y-%m-%dT%H:%M'),
                     due.date().isoformat()])

    def moment(reference, min_days):
        day = reference + datetime.timedelta(days=rng.randint(min_days, min_days + 900))
        return datetime.datetime.combine(day, datetime.time(rng.choice([0, 8, 9, 10, 23]), rng.choice([0, 30])))

    for _ in range(40):
        n = rng.choice([1, 2, 3, 7, 10, 30, 365])
        reference = random_date(rng, 2010, 2030)
        hour, minute = rng.choice([(0, 0), (9, 0), (9, 30), (23, 30)])
        # At the test time itself a daily test is still due today.
        add('daily', n, hour, minute, [], reference, moment(reference, 1),
            {'freq': rrule.DAILY, 'start': reference}, True)

    for _ in range(40):
        n = rng.choice([1, 1, 2, 3, 4])
        mask = rng.randint(1, 127)
        reference = random_date(rng, 2010, 2030)
        monday = reference - datetime.timedelta(days=reference.weekday())
        hour, minute = rng.choice([(0, 0), (9, 0), (10, 0), (23, 30)])
        days = [WEEKDAYS[i] for i in range(7) if mask & (1 << i)]
        add('weekly', n, hour, minute, [mask], reference, moment(reference, 7 * n + 7),
            {'freq': rrule.WEEKLY, 'byweekday': days, 'start': monday}, False)

    for _ in range(40):
        n = rng.choice([1, 1, 2, 3, 6, 12])
        if rng.random() < 0.3:
            mask = 1 << rng.choice([28, 29, 30])
        else:
            mask = rng.randint(1, (1 << 31) - 1) & rng.randint(1, (1 << 31) - 1) or 1
        reference = random_date(rng, 2010, 2030)
        first = reference.replace(day=1)
        hour, minute = rng.choice([(0, 0), (9, 0), (10, 0)])
        days = [d + 1 for d in range(31) if mask & (1 << d)]
        add('monthly_days', n, hour, minute, [mask], reference, moment(reference, 31 * n + 31),
            {'freq': rrule.MONTHLY, 'bymonthday': days, 'start': first}, False)

    for _ in range(40):
        n = rng.choice([1, 1, 2, 3, 5])
        ordinal = rng.choice([1, 2, 3, 4, 5, 5, 6])
        weekday = rng.randint(1, 7)
        reference = random_date(rng, 2010, 2030)
        first = reference.replace(day=1)
        hour, minute = rng.choice([(0, 0), (9, 0), (10, 0)])
        add('monthly_weekday', n, hour, minute, [ordinal, weekday], reference, moment(reference, 31 * n + 31),
            {'freq': rrule.MONTHLY, 'byweekday': nth(weekday, ordinal), 'start': first}, False)

    for _ in range(40):
        n = rng.choice([1, 1, 2, 4])
        months = rng.randint(1, 4095)
        day = rng.choice([1, 15, 28, 29, 30, 31, rng.randint(1, 31)])
        if day == 29 and rng.random() < 0.5:
            months = 2
        reference = random_date(rng, 2010, 2030)
        hour, minute = rng.choice([(0, 0), (9, 0), (10, 0)])
        month_list = [m + 1 for m in range(12) if months & (1 << m)]
        add('yearly_day', n, hour, minute, [months, day], reference, moment(reference, 400 * n),
            {'freq': rrule.YEARLY, 'bymonth': month_list, 'bymonthday': day,
             'start': datetime.date(reference.year, 1, 1)}, False)

    for _ in range(40):
        n = rng.choice([1, 1, 2, 3])
        months = rng.randint(1, 4095)
        ordinal = rng.choice([1, 2, 3, 4, 5, 6])
        weekday = rng.randint(1, 7)
        reference = random_date(rng, 2010, 2030)
        hour, minute = rng.choice([(0, 0), (9, 0), (10, 0)])
        month_list = [m + 1 for m in range(12) if months & (1 << m)]
        add('yearly_weekday', n, hour, minute, [months, ordinal, weekday], reference, moment(reference, 400 * n),
            {'freq': rrule.YEARLY, 'bymonth': month_list, 'byweekday': nth(weekday, ordinal),
             'start': datetime.date(reference.year, 1, 1)}, False)

    print('# kind\tN\thour\tminute\tp1\tp2\tp3\treference\tnow\tdue')
    print('# weekly: p1 weekday mask; monthly_days: p1 day mask; monthly_weekday: p1 ordinal, p2 weekday;')
    print('# yearly_day: p1 month mask, p2 day; yearly_weekday: p1 month mask, p2 ordinal, p3 weekday')
    for row in rows:
        print('\t'.join(str(v) for v in row))


if __name__ == '__main__':
    main()
