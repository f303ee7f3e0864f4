export const ping = () => fetch("/api/ping");
