/* A shared library that is no class library: it exports none of the four
   entry points. */
int testcom_bare_marker(void) { return 1; }
