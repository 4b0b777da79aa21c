#!/usr/bin/env python3
"""The best wall time the speed rules allow for one download whose new
requests draw their pace from a pattern: a small model of the segment
planner and the slow-connection check, with no latency, no CPU and a disk
that keeps up, so that a measured run can be held against it.

    speed_model.py SIZE CONNECTIONS PATTERN RUNS

PATTERN is the bytes per second of each new request in turn
("1048576,20971520,20971520,20971520"); run r starts the server's count at
r % len(PATTERN), as bench/run does. Prints each run's seconds and then
"median S". Part of bench/run, never of the test suite.

The rules modelled, as the engine has them:
- the first connection asks for the whole file; each further one, and each
  that finishes its row, splits the row with the most bytes still to come
  at its middle, rounded down to 4096 (none below 12288 bytes a half);
- every 500 ms from a job's start a connection's speed is booked: the best
  single speed rises to bytes / seconds once it has 256 KiB, the download's
  peak is sampled at most once a second;
- from exactly 2.0 s of a job on, a connection under a quarter of the
  reference (the best speed, or the peak over the rows receiving when that
  is lower) with more than 2 s of its row left at its own pace is dropped
  and asks again: its own row back, on a new request with a new pace.
"""

import statistics
import sys

STEP = 0.001  # seconds per step of the model
CHECK_EVERY = 0.5
JUDGE_AFTER = 2.0
SLOW_FACTOR = 4
LEFT_SECONDS = 2.0
SAMPLE_BYTES = 262144
SAMPLE_TIME = 0.1
PEAK_EVERY = 1.0
MIN_SPLIT = 12288
ALIGN = 4096


class Row:
    def __init__(self, start, end, owner=None):
        self.start, self.received, self.end, self.owner = start, start, end, owner
        self.got_data = False


class Job:
    def __init__(self, row, pace, now):
        self.row, self.pace, self.started, self.bytes = row, pace, now, 0.0
        self.next_check = now + CHECK_EVERY


class Model:
    def __init__(self, size, connections, pattern, start):
        self.pattern, self.drawn = pattern, start
        self.rows = [Row(0, size)]
        self.jobs = {}
        self.best = 0.0
        self.peak = 0.0
        self.received = 0.0
        self.sampled_at = None
        self.sampled_received = 0.0
        self.now = 0.0
        self.idle = set()
        self.begin(0, self.rows[0])
        for worker in range(1, connections):
            self.assign(worker)

    def draw(self):
        pace = self.pattern[self.drawn % len(self.pattern)]
        self.drawn += 1
        return pace

    def begin(self, worker, row):
        row.owner, row.got_data = worker, False
        self.jobs[worker] = Job(row, self.draw(), self.now)

    def assign(self, worker):
        for row in self.rows:
            if row.owner is None and row.received < row.end:
                self.begin(worker, row)
                return
        widest = max(self.rows, key=lambda r: r.end - r.received)
        half = (widest.end - widest.received) // 2
        if half < MIN_SPLIT:
            self.jobs.pop(worker, None)
            self.idle.add(worker)
            return
        middle = widest.received + half
        aligned = middle // ALIGN * ALIGN
        point = aligned if aligned >= widest.received + MIN_SPLIT else middle
        split_off = Row(point, widest.end)
        widest.end = point
        self.rows.insert(self.rows.index(widest) + 1, split_off)
        self.begin(worker, split_off)

    def book(self, job):
        running = self.now - job.started
        if job.bytes >= SAMPLE_BYTES and running >= SAMPLE_TIME:
            self.best = max(self.best, job.bytes / running)
        if self.sampled_at is not None and self.now - self.sampled_at < PEAK_EVERY:
            return
        if self.sampled_at is not None:
            span = self.now - self.sampled_at
            self.peak = max(self.peak, (self.received - self.sampled_received) / span)
        self.sampled_at, self.sampled_received = self.now, self.received

    def much_slower(self, job):
        active = self.now - job.started
        if active < JUDGE_AFTER - 1e-9:
            return False
        mine = job.bytes / active
        receiving = sum(1 for r in self.rows if r.owner is not None and r.got_data)
        reference = self.best
        if self.peak:
            reference = min(reference, self.peak / max(receiving, 1))
        left = (job.row.end - job.row.received) / max(mine, 1)
        return SLOW_FACTOR * mine < reference and left > LEFT_SECONDS

    def step(self):
        self.now += STEP
        for worker, job in list(self.jobs.items()):
            row = job.row
            taken = min(job.pace * STEP, row.end - row.received)
            row.received += taken
            job.bytes += taken
            self.received += taken
            if taken > 0:
                row.got_data = True
            if row.received >= row.end:
                row.owner = None
                self.assign(worker)
                continue
            if self.now + 1e-9 >= job.next_check:
                job.next_check += CHECK_EVERY
                self.book(job)
                if self.much_slower(job):
                    row.owner, row.got_data = None, False
                    self.assign(worker)

    def run(self):
        while self.jobs:
            self.step()
        return self.now


def main():
    size, connections = int(sys.argv[1]), int(sys.argv[2])
    pattern = [int(p) for p in sys.argv[3].split(",")]
    runs = int(sys.argv[4])
    times = []
    for run in range(runs):
        seconds = Model(size, connections, pattern, run % len(pattern)).run()
        times.append(seconds)
        print(f"run {run} (count from {run % len(pattern)}): {seconds:.2f} s")
    print(f"median {statistics.median(times):.2f}")


if __name__ == "__main__":
    main()
