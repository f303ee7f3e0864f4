export function Health() {
  // tessaron-ignore-next-line raw-global-io-in-component: health probe, no data
  fetch("/healthz");
  return null;
}
