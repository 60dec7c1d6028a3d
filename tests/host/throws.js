// An uncaught error must end zel-host with a non-zero status, its message and its stack.
function fail() {
  throw new Error('boom from the script');
}
console.log('before the error');
fail();
