// The peer side of srs_bench's scheduler comparison: ts-fsrs on node,
// scheduling the same answers as the benchmark does with schedule_review.
// Prints one JSON line: the CPU nanoseconds per call of each case.
//
//   node schedule_peer.mjs <calls per case>
import { fsrs, createEmptyCard, Rating, State } from 'ts-fsrs';

const calls = Number(process.argv[2] ?? 200000);

// The stored defaults of a learner: the default weights, retention 0.9,
// steps of 1 and 10 minutes, relearning 10 minutes, fuzz on.
const scheduler = fsrs({
  w: [0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722, 0.1666, 0.796, 1.4835, 0.0614, 0.2629,
      1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542],
  request_retention: 0.9,
  maximum_interval: 36500,
  enable_fuzz: true,
  enable_short_term: true,
  learning_steps: ['1m', '10m'],
  relearning_steps: ['10m'],
});

// A review card of stability 12 and difficulty 5, last answered twelve days
// before, rated again, hard, good and easy in turn.
const reviewCard = {
  ...createEmptyCard(new Date('2026-03-01T09:00:00Z')),
  due: new Date('2026-03-13T09:00:00Z'),
  stability: 12,
  difficulty: 5,
  scheduled_days: 12,
  reps: 3,
  state: State.Review,
  last_review: new Date('2026-03-01T09:00:00Z'),
};
const reviewNow = new Date('2026-03-13T10:30:00Z');
const ratings = [Rating.Again, Rating.Hard, Rating.Good, Rating.Easy];

// A new card rated good.
const newCard = createEmptyCard(new Date('2026-03-13T10:30:00Z'));
const newNow = new Date('2026-03-13T10:30:00Z');

let sink = 0;
function reviewCase(n) {
  for (let i = 0; i < n; ++i) sink += scheduler.next(reviewCard, reviewNow, ratings[i & 3]).card.scheduled_days;
}
function newCase(n) {
  for (let i = 0; i < n; ++i) sink += scheduler.next(newCard, newNow, Rating.Good).card.stability;
}

// CPU nanoseconds per call, after a warm-up that lets the JIT settle.
function cpuPerCall(run) {
  run(Math.max(1000, calls / 5));
  const start = process.cpuUsage();
  run(calls);
  const used = process.cpuUsage(start);
  return ((used.user + used.system) * 1000) / calls;
}

const result = { review_card_ns: cpuPerCall(reviewCase), new_card_ns: cpuPerCall(newCase), calls, sink: sink > 0 };
console.log(JSON.stringify(result));
