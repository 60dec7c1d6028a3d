package com.norvantic.core.imaging;

import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;

/**
 * Work on the rows of an image in bands that run at once: on the caller's thread and on a small fixed pool of daemon
 * threads (made once, on first use, and kept). Images too small to pay for handing work over run on the caller's
 * thread alone, as do calls from the pool's own threads.
 */
final class RowBands {
    /** Rows of one band: {@code from} (included) to {@code to} (excluded). */
    interface Band {
        void rows(int from, int to);
    }

    /** Below this many pixels a conversion takes less than the hand-over to other threads costs. */
    static final long MIN_PIXELS = 1L << 18;

    /** Threads on a large image (the caller's among them): the cores a phone has to spare, at most 4. */
    static final int BANDS = Math.max(1, Math.min(4, Runtime.getRuntime().availableProcessors()));

    /** Pieces a large image is cut into, for each thread. */
    static final int PIECES = 4;

    private static final ThreadLocal<Boolean> IN_POOL = ThreadLocal.withInitial(() -> Boolean.FALSE);

    private RowBands() {}

    /**
     * Runs {@code band} over rows 0 to {@code height} of an image {@code width} pixels wide. A large image is cut into
     * a few pieces per thread, which the caller and the pool's threads take in turn as each comes free: a thread that
     * wakes late finds less or nothing left, and the caller never waits for one that has not begun a piece. Returns
     * (or throws the first failure) once every piece is done.
     */
    static void run(int width, int height, Band band) {
        boolean large = BANDS > 1 && (long) width * height >= MIN_PIXELS && !IN_POOL.get();
        int pieces = large ? Math.min(PIECES * BANDS, height) : 1;
        if (pieces == 1) {
            band.rows(0, height);
            return;
        }
        Pieces work = new Pieces(height, pieces, band);
        for (int i = 1; i < BANDS; i++) {
            Pool.THREADS.execute(work);
        }
        work.run();
        work.await();
    }

    /** One run: the next piece to take, the count of pieces still to finish, and the first failure. */
    private static final class Pieces implements Runnable {
        private final int height, count;
        private final Band band;
        private final AtomicInteger next = new AtomicInteger();
        private final CountDownLatch left;
        private final AtomicReference<Throwable> failure = new AtomicReference<>();

        Pieces(int height, int count, Band band) {
            this.height = height;
            this.count = count;
            this.band = band;
            left = new CountDownLatch(count);
        }

        @Override
        public void run() {
            for (int k = next.getAndIncrement(); k < count; k = next.getAndIncrement()) {
                try {
                    band.rows((int) ((long) height * k / count), (int) ((long) height * (k + 1) / count));
                } catch (RuntimeException | Error e) {
                    failure.compareAndSet(null, e);
                } finally {
                    left.countDown();
                }
            }
        }

        void await() {
            boolean interrupted = false;
            while (true) {
                try {
                    left.await();
                    break;
                } catch (InterruptedException e) {
                    interrupted = true;
                }
            }
            if (interrupted) {
                Thread.currentThread().interrupt();
            }
            Throwable e = failure.get();
            if (e instanceof RuntimeException) {
                throw (RuntimeException) e;
            }
            if (e != null) {
                throw (Error) e;
            }
        }
    }

    private static final class Pool {
        private static final AtomicInteger COUNT = new AtomicInteger();
        private static final ThreadFactory DAEMONS = work -> {
            Thread thread = new Thread(() -> {
                IN_POOL.set(Boolean.TRUE);
                work.run();
            }, "zel-row-bands-" + COUNT.incrementAndGet());
            thread.setDaemon(true);
            return thread;
        };
        static final ExecutorService THREADS = Executors.newFixedThreadPool(BANDS - 1, DAEMONS);
    }
}
