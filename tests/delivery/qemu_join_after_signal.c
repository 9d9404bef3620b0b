/* Joins a thread after the main thread has handled a signal, and says whether the join worked.
   scripts/cross-test.sh runs it under qemu-user: qemu-i386 answers EDEADLK (its threads' TLS
   segments share one table, reloaded when a handler returns); a Linux host and qemu on other
   architectures join. Without the signal qemu-i386 joins too. */
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static void on_signal(int number) { (void)number; }

static void* idle(void* unused) {
  (void)unused;
  usleep(200000);
  return NULL;
}

int main(void) {
  pthread_t other;
  if (pthread_create(&other, NULL, idle, NULL) != 0) {
    return 2;
  }
  signal(SIGUSR1, on_signal);
  usleep(50000);
  raise(SIGUSR1);
  const int joined = pthread_join(other, NULL);
  printf("pthread_join after a signal handler: %s\n", joined == 0 ? "joined" : strerror(joined));
  return joined == 0 ? 0 : 1;
}
