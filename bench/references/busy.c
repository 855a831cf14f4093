/* Keeps one processor busy until it is killed: the load for the pace under load. */
int main(void) {
  volatile unsigned long spin = 0;
  for (;;) ++spin;
}
