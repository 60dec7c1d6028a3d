// console.log prints strings as they are, BigInts as 123n (also inside objects) and objects as JSON.
console.log('text', 9n, {a: 5n, b: [-7n, 'x'], c: null}, [1, 2], undefined);
console.error('to stderr');
