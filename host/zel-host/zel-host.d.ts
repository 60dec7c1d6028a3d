// What zel-host gives a script besides the library's functions (see main.cpp), for checking scripts with
// `tsc --checkJs` together with types/index.d.ts.

/** The script's arguments, as strings. */
declare const scriptArgs: string[];

declare const zelHost: {
  /** The script's arguments, as strings. */
  args: string[];
  /** The script's path, as given. */
  script: string;
  /** The folder holding zel-host. */
  dir: string;
  /** The bundled sample images. */
  samplesDir: string;
  /** $TMPDIR, or /tmp. */
  tempDir: string;
};

/** Strings as they are, BigInt as 123n, objects as JSON (with BigInt as 123n). log and info to stdout, warn and error to stderr. */
declare const console: {
  log(...values: unknown[]): void;
  info(...values: unknown[]): void;
  warn(...values: unknown[]): void;
  error(...values: unknown[]): void;
};
