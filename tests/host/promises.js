// Promise jobs run after the script, in order, and so do the jobs they queue; an async function completes.
async function twice(v) {
  const w = await Promise.resolve(v);
  return 2 * w;
}
Promise.resolve(1).then(function (v) {
  console.log('first job', v);
  Promise.resolve(3)
    .then(function (w) {
      console.log('queued by a job', w);
      return twice(21);
    })
    .then(function (x) {
      console.log('async result', x);
    });
});
Promise.resolve(2).then(function (v) {
  console.log('second job', v);
});
console.log('script done');
