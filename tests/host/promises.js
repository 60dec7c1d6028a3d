// Promise jobs run after the script, in order, and so do the jobs they queue.
Promise.resolve(1).then(function (v) {
  console.log('first job', v);
  Promise.resolve(3).then(function (w) {
    console.log('queued by a job', w);
  });
});
Promise.resolve(2).then(function (v) {
  console.log('second job', v);
});
console.log('script done');
