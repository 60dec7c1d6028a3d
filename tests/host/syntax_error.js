// A script that does not compile: zel-host names the file and the line (and the column, where the engine gives it).
console.log('never printed');

var broken = (;
